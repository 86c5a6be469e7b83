#!/usr/bin/env python3
"""Type names of src/ and tests/: fails on a class, struct, enum or alias whose name carries the
old `T` prefix (T followed by a capital) and is not one of the names the product's design gives
verbatim (the windows T_frm..., T_frame... pass anyway: the underscore is not a capital).

Our own names are English without a prefix (Grid, LedgerWriter, CalculationMonth). A name taken
from the design documents goes into kept_names.txt beside this script."""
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

faults = []
for root in roots:
    for dirpath, _, files in os.walk(os.path.abspath(root)):
        for name in sorted(files):
            if not name.endswith(('.h', '.hpp', '.cpp')):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    for pattern in (declaration, typedef_tail):
                        m = pattern.match(line)
                        if m and m.group(1) not in kept:
                            faults.append(f'{path}:{number}: {m.group(1)}: own names carry no T prefix')
                            break

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
