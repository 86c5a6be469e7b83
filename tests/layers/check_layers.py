#!/usr/bin/env python3
"""Folder layering of src/: prints which folder includes which, and fails on a cycle.

A folder is a directory under src/ (core, core/db, finance/ui, ...). A folder depends on another
when one of its files includes a header of the other by its path from src/ ("core/db/Query.h").
No two folders may depend on each other, directly or around a circle."""
import os
import re
import sys

src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'src')
src = os.path.abspath(src)
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
deps = {}
for root, _, files in os.walk(src):
    folder = os.path.relpath(root, src)
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        with open(os.path.join(root, name), encoding='utf-8') as f:
            for line in f:
                m = include.match(line)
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


for folder in sorted(deps):
    if state.get(folder) is None and visit(folder):
        sys.exit(1)
print('no include cycle between folders of src/')
