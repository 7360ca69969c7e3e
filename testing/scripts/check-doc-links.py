#!/usr/bin/env python3
"""Checks the links of README.md and of the pages it leads to.

  check-doc-links.py ROOT          checks the source tree at ROOT
  check-doc-links.py --self-test   checks that broken trees are caught

Every link and picture of README.md, docs/architecture.md and every page of
docs/manual/ must name a file that exists inside the tree, and a "#part" a
heading of the page it names; every manual page must be linked from
README.md and every picture of docs/ shown by one of these pages.
"""
import os
import re
import sys
import tempfile

LINK = re.compile(r'!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+"[^"]*")?\)')
PICTURE = re.compile(r'\.(png|jpe?g|gif|svg)$', re.IGNORECASE)


def prose(text):
    """The lines of Markdown outside fenced and indented code, with code
    spans blanked."""
    fenced = False
    previous_blank = True
    for number, line in enumerate(text.split('\n'), 1):
        if line.lstrip().startswith('```'):
            fenced = not fenced
            continue
        if fenced or (previous_blank and line.startswith('    ')):
            previous_blank = previous_blank and line.strip() == ''
            continue
        previous_blank = line.strip() == ''
        yield number, re.sub(r'`[^`]*`', '``', line)


def anchor(heading):
    """The fragment a Markdown viewer gives a heading."""
    text = re.sub(r'[^\w\- ]', '', heading.strip().lower())
    return text.replace(' ', '-')


def anchors(path):
    with open(path, encoding='utf-8') as f:
        return {anchor(line.lstrip('#')) for _, line in prose(f.read()) if re.match(r'#{1,6} ', line)}


def check(root):
    root = os.path.realpath(root)
    manual = os.path.join(root, 'docs', 'manual')
    pages = [os.path.join(root, 'README.md'), os.path.join(root, 'docs', 'architecture.md')]
    for folder, _, files in os.walk(manual):
        pages += sorted(os.path.join(folder, f) for f in files if f.endswith('.md'))
    problems = []
    linked = {}     # target path -> pages linking to it
    for page in pages:
        if not os.path.isfile(page):
            problems.append('%s is missing' % os.path.relpath(page, root))
            continue
        with open(page, encoding='utf-8') as f:
            text = f.read()
        for number, line in prose(text):
            for target in LINK.findall(line):
                if re.match(r'[a-z]+:', target):
                    continue    # an address outside the tree
                where = '%s:%d: %s' % (os.path.relpath(page, root), number, target)
                path, _, fragment = target.partition('#')
                full = os.path.realpath(os.path.join(os.path.dirname(page), path)) if path else page
                if not (full == root or full.startswith(root + os.sep)):
                    problems.append('%s leads out of the tree' % where)
                elif not os.path.exists(full):
                    problems.append('%s does not exist' % where)
                elif fragment and full.endswith('.md') and fragment not in anchors(full):
                    problems.append('%s: no heading "%s" there' % (where, fragment))
                linked.setdefault(full, set()).add(page)
    readme = os.path.join(root, 'README.md')
    for page in pages[2:]:
        if readme not in linked.get(page, set()):
            problems.append('%s is not linked from README.md' % os.path.relpath(page, root))
    docs = os.path.join(root, 'docs')
    for name in sorted(os.listdir(docs)) if os.path.isdir(docs) else []:
        if PICTURE.search(name) and os.path.join(docs, name) not in linked:
            problems.append('docs/%s is shown by no page' % name)
    return problems


def self_test():
    """Trees with one fault each, and the fault each must show."""
    good = {
        'README.md': '# Suite\n\n![main](docs/main.png)\n\n## The manual\n\n'
                     '[Goods](docs/manual/goods.md) and [more](docs/manual/goods.md#the-goods-card)\n\n'
                     '    ![code, not a link](docs/none.png)\n\n`[span](docs/none.md)`\n',
        'docs/architecture.md': '# Map\n',
        'docs/main.png': '',
        'docs/card.png': '',
        'docs/manual/goods.md': '# Goods\n\n[back](../../README.md#the-manual)\n\n'
                                '## The goods card\n\n![card](../card.png)\n',
    }
    cases = [
        ('a sound tree', {}, None),
        ('a missing picture', {'docs/card.png': None}, 'docs/manual/goods.md:7: ../card.png does not exist'),
        ('a picture path not fixed for the page',
         {'docs/manual/goods.md': '# Goods\n\n[back](../../README.md)\n\n![card](docs/card.png)\n'},
         'docs/manual/goods.md:5: docs/card.png does not exist'),
        ('a picture shown by no page', {'docs/lost.png': ''}, 'docs/lost.png is shown by no page'),
        ('a page not linked from the README',
         {'docs/manual/other.md': '# Other\n\n[back](../../README.md)\n'},
         'docs/manual/other.md is not linked from README.md'),
        ('a missing page', {'docs/manual/goods.md': None, 'docs/card.png': None},
         'README.md:7: docs/manual/goods.md does not exist'),
        ('a missing heading',
         {'README.md': '# Suite\n\n![main](docs/main.png)\n\n[Goods](docs/manual/goods.md#prices)\n'},
         'README.md:5: docs/manual/goods.md#prices: no heading "prices" there'),
        ('a link out of the tree',
         {'docs/architecture.md': '# Map\n\n[outside](../../etc/passwd)\n'},
         'docs/architecture.md:3: ../../etc/passwd leads out of the tree'),
    ]
    failures = 0
    for what, change, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            files = dict(good, **change)
            for name, text in files.items():
                if text is None:
                    continue
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), 'w', encoding='utf-8') as f:
                    f.write(text)
            problems = check(root)
        if (expected is None and problems) or (expected is not None and expected not in problems):
            failures += 1
            print('%s: expected %r, found %r' % (what, expected or 'nothing', problems))
    return failures


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(1 if self_test() else 0)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = check(sys.argv[1])
    for problem in found:
        print(problem)
    sys.exit(1 if found else 0)
