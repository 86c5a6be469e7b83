#!/usr/bin/env python3
"""Names of src/ and tests/ against the naming rule of docs/architecture.md:
- a class, struct, enum or alias whose name carries the old `T` prefix (T followed by a capital) fails;
- a function or method declared or defined with an UpperCamel name fails (ours are lowerCamel);
unless the name is one the product's design gives verbatim: those are listed in kept_names.txt beside
this script (the windows T_frm..., T_frame... pass anyway: the underscore is not a capital; so do their
actions act...Execute, which start in lower case).

Our own names are English: types without a prefix (Grid, LedgerWriter), functions lowerCamel (reload,
currentKey)."""
import os
import re
import sys

roots = sys.argv[1:] or [os.path.join(os.path.dirname(__file__), '..', '..', d) for d in ('src', 'tests')]
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'kept_names.txt'), encoding='utf-8') as f:
    kept = {l.strip() for l in f if l.strip() and not l.startswith('#')}

declaration = re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct|enum\s+class|enum\s+struct|enum|using|typedef)'
                         r'\s+(?:\[\[[^\]]*\]\]\s*)?(T[A-Z][A-Za-z0-9_]*)\b')
typedef_tail = re.compile(r'^\s*typedef\b.*\b(T[A-Z][A-Za-z0-9_]*)\s*;')
any_type = re.compile(r'\b(?:class|struct|enum\s+class|enum\s+struct|enum|using|typedef|namespace)'
                      r'\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_][A-Za-z0-9_]*)')

# A function declared or defined: a type (words, ::, <>, *, &) then the name, then "(" — at the start of
# a line, so calls inside statements and expressions never match. `Class::Name(` is a definition out of
# the class.
function = re.compile(r'^\s*(?:(?:virtual|static|inline|constexpr|explicit|friend|Q_INVOKABLE|\[\[nodiscard\]\])\s+)*'
                      r'(?!(?:return|else|new|delete|case|throw|emit|Q_EMIT|goto|using|typedef|co_return|co_await|'
                      r'sizeof|decltype|template|public|private|protected|signals|Q_SIGNALS|Q_SLOTS|operator)\b)'
                      r'[A-Za-z_][\w:]*(?:\s*<[^;{}()=]*>)?(?:\s*[*&]+\s*|\s+)(?:const\s*[*&]*\s*)?'
                      r'(?:[A-Za-z_]\w*(?:<[^;{}()=]*>)?::)*([A-Z][A-Za-z0-9_]*)\s*\(')
comment = re.compile(r'^\s*(?://|\*|/\*)')


def sources():
    for root in roots:
        for dirpath, _, files in os.walk(os.path.abspath(root)):
            for name in sorted(files):
                if name.endswith(('.h', '.hpp', '.cpp')):
                    yield os.path.join(dirpath, name)


def lines(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        yield from enumerate(f, 1)


# Constructors, and types named before a "(" (a temporary, a macro-made class), are not functions.
types = set()
for path in sources():
    for _, line in lines(path):
        types.update(m.group(1) for m in any_type.finditer(line))

faults = []
for path in sources():
    for number, line in lines(path):
        if comment.match(line):
            continue
        for pattern in (declaration, typedef_tail):
            m = pattern.match(line)
            if m and m.group(1) not in kept:
                faults.append(f'{path}:{number}: {m.group(1)}: own names carry no T prefix')
                break
        else:
            m = function.match(line)
            if m and m.group(1) not in kept and m.group(1) not in types and not m.group(1).isupper():
                faults.append(f'{path}:{number}: {m.group(1)}: own functions are named in lowerCamel')

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
