#!/usr/bin/env python3
"""Checks that a class declares no data member in a public block: code
outside the class reads its state through accessors and changes it through
the class's own verbs.

The class body is read from --header; an `#include "..."` line inside the
body (a member header, resolved against --src) is read in its place. The
body's access blocks are followed (`class` starts private, `struct`
public); at the body's own level a declaration ending in `;` is a data
member unless it declares a function, a type, a friend, an alias or a
static assertion. Nested types are skipped whole; a declarator after a
nested type's body (`struct T { ... } name;`) is a data member. Comments
and the texts of string literals are not code.

Exit status 0 when the class keeps the rule, 1 with one line a member.
"""

import argparse
import os
import re
import sys


def strip_code(text):
    """The text with comments removed and string/char literals emptied, line
    structure kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and i + 1 < n and text[i + 1] == '/':
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if c == '/' and i + 1 < n and text[i + 1] == '*':
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
            continue
        if c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(')' + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""' + '\n' * text.count('\n', i, end))
                i = end
                continue
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


TOKEN = re.compile(r'[A-Za-z_]\w*|::|->|\d[\w.]*|""|\'\'|\S')
NOT_DATA_STARTS = {'using', 'typedef', 'friend', 'static_assert', 'template'}
TYPE_KEYS = {'class', 'struct', 'union', 'enum'}


def class_body(path, src, name):
    """(text of the body of class `name` and on, opening keyword) with
    member headers included inside it read in place."""
    with open(path, encoding='utf-8', errors='replace') as f:
        raw = f.read()
    pattern = re.compile(r'\b(class|struct)\s+' + re.escape(name) + r'\b[^;{]*\{')
    m = pattern.search(strip_code(raw))
    if not m:
        raise SystemExit('public-members: class %s not found in %s' % (name, path))
    # Comments are removed with their line breaks kept: the class starts on
    # the same line of the raw text.
    first = strip_code(raw)[:m.start()].count('\n')
    rest = strip_code(expand_includes('\n'.join(raw.split('\n')[first:]), src))
    m = pattern.search(rest)
    return rest[m.end():], m.group(1)


def expand_includes(raw, src, depth=0):
    """The raw text with each `#include "path"` of a file under src read in place."""
    def include(m):
        target = os.path.join(src, m.group(1))
        if depth > 8 or not os.path.isfile(target):
            return m.group(0)
        with open(target, encoding='utf-8', errors='replace') as f:
            return expand_includes(f.read(), src, depth + 1)
    return re.sub(r'^[ \t]*#[ \t]*include[ \t]*"([^"]*)"', include, raw, flags=re.M)


def tokens_with_lines(text):
    out = []
    for number, line in enumerate(text.split('\n'), 1):
        if line.lstrip().startswith('#'):
            continue  # other preprocessor lines
        out.extend((t, number) for t in TOKEN.findall(line))
    return out


def skip_group(toks, i, open_, close):
    """Index after the group that starts at toks[i] == open_."""
    depth = 0
    while i < len(toks):
        if toks[i][0] == open_:
            depth += 1
        elif toks[i][0] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def without_template_args(words):
    out, depth = [], 0
    for k, w in enumerate(words):
        if w == '<' and k > 0 and re.match(r'[A-Za-z_]', words[k - 1]) and words[k - 1] != 'operator':
            depth += 1
        elif w == '>' and depth:
            depth -= 1
        elif w == '>>' and depth:
            depth = max(0, depth - 2)
        elif not depth:
            out.append(w)
    return out


def declares_function(words):
    """Whether a member declaration (its tokens, brace initialisers removed)
    declares functions rather than data."""
    words = without_template_args(words)
    if 'operator' in words:
        return True
    if '=' in words:
        words = words[:words.index('=')]
    for k, w in enumerate(words):
        if w == '(':
            # "(*name)" or "(&name)" declares a pointer or reference to a function.
            return not (k + 1 < len(words) and words[k + 1] in ('*', '&'))
    return False


def public_data_members(body, keyword):
    toks = tokens_with_lines(body)
    access = 'public' if keyword == 'struct' else 'private'
    found = []
    stmt = []  # (token, line) of the declaration being read
    i = 0
    while i < len(toks):
        t, line = toks[i]
        if t == '}' and not stmt:
            break  # the end of the class body
        if t in ('public', 'private', 'protected') and not stmt and i + 1 < len(toks) and toks[i + 1][0] == ':':
            access = t
            i += 2
            continue
        if t == '(':
            j = skip_group(toks, i, '(', ')')
            stmt.extend(toks[i:j])
            i = j
            continue
        if t == '{':
            words = [w for w, _ in stmt]
            plain = without_template_args(words)
            if plain and (plain[0] in TYPE_KEYS or plain[:2] in (['enum', 'class'], ['enum', 'struct'])):
                # A nested type: its body is skipped, a declarator after it is read on.
                i = skip_group(toks, i, '{', '}')
                stmt.append(('{}', line))
                continue
            if declares_function(words):
                # A function defined in the body: it ends with its body.
                i = skip_group(toks, i, '{', '}')
                stmt = []
                continue
            # A brace initialiser.
            i = skip_group(toks, i, '{', '}')
            stmt.append(('{}', line))
            continue
        if t == ';':
            if stmt and access == 'public':
                found.extend((stmt[0][1], name) for name in data_member_names(stmt))
            stmt = []
            i += 1
            continue
        stmt.append((t, line))
        i += 1
    return found


def data_member_names(stmt):
    """The names a member declaration declares as data ([] for a function,
    a type, an alias, a friend or a static assertion)."""
    words = [w for w, _ in stmt if w != '{}']
    if not words or words[0] in NOT_DATA_STARTS or declares_function(words):
        return []
    plain = without_template_args([w for w, _ in stmt])
    if plain[0] in TYPE_KEYS:
        # "struct T;" or "struct T { ... };" declares a type; "struct T { ... } x;" a member.
        if '{}' not in plain or plain[-1] == '{}':
            return []
        # The declarators after the type's body, as after a type name.
        plain = ['T'] + plain[plain.index('{}') + 1:]
    # "(*name)" or "(&name)": the name of a pointer or reference to a function.
    k = 0
    while k + 3 < len(plain):
        if plain[k] == '(' and plain[k + 1] in ('*', '&') and plain[k + 3] == ')':
            plain[k:k + 4] = [plain[k + 2]]
        k += 1
    # One declarator between top-level commas; its name is the last
    # identifier before "=", a brace initialiser, "[" or ":".
    names, current, depth, done = [], [], 0, False
    for w in plain + [',']:
        if w == '(':
            depth += 1
        elif w == ')':
            depth -= 1
        elif w == ',' and depth == 0:
            if current:
                names.append(current[-1])
            current, done = [], False
            continue
        if depth or done:
            continue
        if w in ('=', '{}', '[', ':'):
            done = True
        elif re.match(r'[A-Za-z_]\w*$', w):
            current.append(w)
    # The first declarator has a type before its name.
    return names if names and len(plain) > 1 else []


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--src', required=True, help='source root the member headers are named against')
    ap.add_argument('--header', required=True, help='header of the class (relative to --src)')
    ap.add_argument('--class', dest='cls', required=True, help='name of the class')
    args = ap.parse_args(argv)
    body, keyword = class_body(os.path.join(args.src, args.header), args.src, args.cls)
    found = public_data_members(body, keyword)
    for _, name in found:
        print('public-members: %s: %s declares the public data member "%s"' % (args.header, args.cls, name),
              file=sys.stderr)
    if found:
        print('public-members: %d public data member(s): make them private and give code outside a read '
              'accessor or a verb' % len(found), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
