#!/usr/bin/env python3
"""The totals fuzz.sh gives of a target's run, from logs of the shapes
libFuzzer writes: a run that went on after a stop that was the machine's is
counted whole (its inputs summed over the parts, its highest memory), not by
its last part."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOTALS = os.path.join(HERE, '..', '..', 'fuzz', 'run_totals.awk')


def part(number, lines):
    return ['== part %d: 90s, load 12.0 12.0 12.0' % number] + lines


def stats(units, peak):
    return ['stat::number_of_executed_units: %d' % units, 'stat::average_exec_per_sec:     700',
            'stat::new_units_added:          1', 'stat::slowest_unit_time_sec:    1',
            'stat::peak_rss_mb:              %d' % peak]


STOPPED = part(1, ['#2\tINITED cov: 300 ft: 400 corp: 10/2Kb exec/s: 0 rss: 31Mb',
                   '#65000\tNEW    cov: 320 ft: 440 corp: 14/3Kb lim: 8 exec/s: 722 rss: 82Mb L: 5/8 MS: 1 ChangeBit-',
                   '==1== ERROR: libFuzzer: timeout after 1 seconds', 'SUMMARY: libFuzzer: timeout']
              + stats(65381, 82)) + ['== not a finding: timeout-a stopped the run at load 18 and runs alone within the bounds']
LAST = part(2, ['#2\tINITED cov: 320 ft: 440 corp: 14/3Kb exec/s: 0 rss: 40Mb',
                '#1058\tDONE   cov: 321 ft: 441 corp: 14/3Kb lim: 8 exec/s: 529 rss: 64Mb',
                'Done 1058 runs in 2 second(s)'] + stats(1058, 64))
# Killed from outside (the out-of-memory killer): no final figures, only status lines.
KILLED = part(2, ['#2\tINITED cov: 320 ft: 440 corp: 14/3Kb exec/s: 0 rss: 40Mb',
                  '#4096\tpulse  cov: 322 ft: 450 corp: 15/3Kb lim: 8 exec/s: 2048 rss: 95Mb'])

# (name, log lines, expected line)
CASES = [
    ('one part', LAST, '1058 inputs in 1 part, peak 64 MB, cov 321 ft 441'),
    ('a stop that was the machine\'s, then the rest of the run', STOPPED + LAST,
     '66439 inputs in 2 parts, peak 82 MB, cov 321 ft 441'),
    ('a part killed before its final figures', STOPPED + KILLED, '69477 inputs in 2 parts, peak 95 MB, cov 322 ft 450'),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, lines, want in CASES:
            log = os.path.join(tmp, 'target.log')
            with open(log, 'w') as f:
                f.write('\n'.join(lines) + '\n')
            got = subprocess.run(['awk', '-f', TOTALS, log], capture_output=True, text=True, check=True).stdout.strip()
            if got != want:
                failures += 1
                print('FAIL %s:\n  got:  %s\n  want: %s' % (name, got, want))
            else:
                print('ok   %s' % name)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
