#!/usr/bin/env python3
"""Checks the include layering of the source tree; the build runs it before
every library, so an include that points the wrong way fails the build.

Kinds of files (paths relative to the source root, e.g. "bitmap/clsWyDIB.h"):
  platform  src/platform/*      the plain platform layer: no Qt, no windows
  qt        src/platform/qt/**, src/platform/forms/**
                                the Qt side of the platform (window run time,
                                dialogs, clipboard, codec engine, text)
  core      src/<folder>/**     code without windows: no Qt, no forms
            (a sub-folder named in the order, e.g. "editor/model", is a
            folder of its own; the rest of its parent folder lies above it)
  window    frm*/uc* files, and the files named with --window-files
  program   main.cpp at the root

Rules:
  platform  includes platform only.
  qt        includes platform and qt.
  core      includes platform, its own folder's core, and the core of the
            folders before it in --core-order ("a|b" puts folders side by
            side: they may not include each other).
  window    includes platform, qt, every core, its own folder's windows and
            the windows of the folders before it in --window-order.
  Qt headers (<Q...>, <Qt...>) only in qt, window and program files.

Exit status 0 when the tree keeps the rules, 1 with one line a fault.
"""

import argparse
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc')


def ranks(order):
    """{folder: rank} from entries like "app" or "multiitem|extract|tools"."""
    out = {}
    for rank, entry in enumerate(order):
        for folder in entry.split('|'):
            out[folder] = rank
    return out


class Rules:
    def __init__(self, core_order, window_order, window_files, window_patterns):
        self.core_rank = ranks(core_order)
        self.window_rank = ranks(window_order)
        self.window_files = set(window_files)
        self.window_patterns = window_patterns

    def folder_of(self, rel):
        """The folder of the order that holds `rel`: the longest one named."""
        parts = rel.split('/')
        if len(parts) == 1:
            return ''
        for n in range(len(parts) - 1, 1, -1):
            sub = '/'.join(parts[:n])
            if sub in self.core_rank:
                return sub
        return parts[0]

    def kind_of(self, rel):
        parts = rel.split('/')
        if len(parts) == 1:
            return 'program'
        if parts[0] == 'platform':
            if len(parts) > 2 and parts[1] in ('qt', 'forms'):
                return 'qt'
            return 'platform'
        name = parts[-1]
        if rel in self.window_files or any(fnmatch.fnmatchcase(name, p) for p in self.window_patterns):
            return 'window'
        return 'core'

    def check_include(self, rel, target):
        """None when `rel` may include `target`, else the reason."""
        kind, folder = self.kind_of(rel), self.folder_of(rel)
        tkind, tfolder = self.kind_of(target), self.folder_of(target)
        if kind == 'program':
            return None
        if tkind == 'program':
            return 'the program entry is no header'
        if tfolder not in self.core_rank and tfolder != 'platform':
            return 'unknown folder "%s"' % tfolder
        if kind == 'platform':
            return None if tkind == 'platform' else 'the plain platform layer includes %s code' % tkind
        if kind == 'qt':
            return None if tkind in ('platform', 'qt') else 'the Qt platform part includes %s code' % tkind
        if kind == 'core':
            if tkind in ('qt', 'window'):
                return 'code without windows includes %s code' % ('Qt platform' if tkind == 'qt' else 'window')
            if tkind == 'platform' or tfolder == folder:
                return None
            if self.core_rank[tfolder] < self.core_rank[folder]:
                return None
            return 'folder "%s" may not include folder "%s" (not below it)' % (folder, tfolder)
        # window
        if tkind in ('platform', 'qt', 'core'):
            return None
        if tfolder == folder or self.window_rank[tfolder] < self.window_rank[folder]:
            return None
        return 'windows of "%s" may not include windows of "%s" (not below them)' % (folder, tfolder)


def scan(root, rules):
    faults = []
    known = {f.split('/')[0] for f in rules.core_rank} | {'platform'}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_EXT):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            folder = rules.folder_of(rel)
            if folder and folder not in rules.core_rank and folder != 'platform':
                faults.append('%s: folder "%s" has no place in the layer order' % (rel, folder))
                continue
            kind = rules.kind_of(rel)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    bracket, target = m.groups()
                    if bracket == '<':
                        if re.match(r'Q[A-Za-z]', target) and kind in ('platform', 'core'):
                            faults.append('%s:%d: includes <%s>: Qt only in windows and the Qt platform part'
                                          % (rel, number, target))
                        continue
                    if '/' not in target or target.split('/')[0] not in known:
                        continue  # a header beside the file or outside the tree
                    reason = rules.check_include(rel, target)
                    if reason:
                        faults.append('%s:%d: includes "%s": %s' % (rel, number, target, reason))
    return faults


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--src', required=True, help='source root (the folder holding platform/, bitmap/, ...)')
    ap.add_argument('--core-order', nargs='+', required=True)
    ap.add_argument('--window-order', nargs='+', required=True)
    ap.add_argument('--window-files', nargs='*', default=[])
    ap.add_argument('--window-patterns', nargs='*', default=['frm*', 'uc*'])
    args = ap.parse_args(argv)
    rules = Rules(args.core_order, args.window_order, args.window_files, args.window_patterns)
    faults = scan(args.src, rules)
    for fault in faults:
        print('layering: ' + fault, file=sys.stderr)
    if faults:
        print('layering: %d include(s) break the layer order' % len(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
