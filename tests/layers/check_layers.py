#!/usr/bin/env python3
"""Layers of src/: prints which folder includes which, and fails on a cycle or on a window that
reaches the data itself.

A folder is a directory under src/ (core, core/db, finance/ui, ...). A folder depends on another
when one of its files includes a header of the other by its path from src/ ("core/db/Query.h").
No two folders may depend on each other, directly or around a circle.

One way to the data: a window file (any folder named ui, and shell/users) holds no SQL text and
includes no part of the statement layer; it calls repositories and lookups, which take the
transaction from the window. Only the login (and the main window, in shell/) make the session,
so only they hold the data module."""
import os
import re
import sys

src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'src')
src = os.path.abspath(src)
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The statement layer: queries, the query wrapper, the second access layer, the statement factory,
# the client library itself and the registered main connection with its shared transaction.
STATEMENT_LAYER = {
    'core/db/Query.h',
    'core/db/TZapytanie.h',
    'core/db/DBLayer.h',
    'core/db/TFIBFactory.h',
    'core/db/FbApi.h',
    'core/db/MainConnection.h',
}
DATA_MODULE = 'core/facility/TDM.h'
# The login makes the session: it opens the facility through the data module.
DATA_MODULE_ALLOWED = {
    'shell/users/T_frmLogowanie.h',
    'shell/users/T_frmLogowanie.cpp',
    'shell/users/UsersUi.cpp',
}
# SQL in a string literal: a statement's first words.
SQL_TEXT = re.compile(r'"\s*(SELECT\s|INSERT\s+INTO\s|UPDATE\s+\w+\s+SET\s|DELETE\s+FROM\s|'
                      r'EXECUTE\s+(PROCEDURE|BLOCK)\b|UPDATE\s+OR\s+INSERT\s|MERGE\s+INTO\s)')


def is_window_folder(folder):
    parts = folder.split(os.sep)
    return 'ui' in parts or folder == os.path.join('shell', 'users')


deps = {}
faults = []
for root, _, files in os.walk(src):
    folder = os.path.relpath(root, src)
    window = is_window_folder(folder)
    for name in sorted(files):
        if not name.endswith(('.h', '.cpp')):
            continue
        relative = os.path.join(folder, name).replace(os.sep, '/')
        with open(os.path.join(root, name), encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                m = include.match(line)
                if window and m:
                    header = m.group(1)
                    if header in STATEMENT_LAYER:
                        faults.append(f'{relative}:{number}: a window includes the statement layer ({header})')
                    elif header == DATA_MODULE and relative not in DATA_MODULE_ALLOWED:
                        faults.append(f'{relative}:{number}: a window holds the data module ({header}); '
                                      'it takes the session')
                if window and not m and SQL_TEXT.search(line):
                    faults.append(f'{relative}:{number}: SQL text in a window: {line.strip()}')
                if not m or '/' not in m.group(1):
                    continue
                target = os.path.dirname(m.group(1))
                if os.path.isdir(os.path.join(src, target)) and target != folder:
                    deps.setdefault(folder, set()).add(target)

for folder in sorted(deps):
    print(f'{folder} -> {", ".join(sorted(deps[folder]))}')

# Depth-first search for a circle.
state = {}
path = []


def visit(node):
    state[node] = 1
    path.append(node)
    for nxt in sorted(deps.get(node, ())):
        if state.get(nxt) == 1:
            cycle = path[path.index(nxt):] + [nxt]
            print('include cycle: ' + ' -> '.join(cycle), file=sys.stderr)
            return True
        if state.get(nxt) is None and visit(nxt):
            return True
    path.pop()
    state[node] = 2
    return False


failed = False
for folder in sorted(deps):
    if state.get(folder) is None and visit(folder):
        failed = True
        break
if not failed:
    print('no include cycle between folders of src/')

for fault in faults:
    print(fault, file=sys.stderr)
if faults:
    print('windows must reach the data through repositories and lookups', file=sys.stderr)
else:
    print('no window reaches the data itself')
sys.exit(1 if failed or faults else 0)
