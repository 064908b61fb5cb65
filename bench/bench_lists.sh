#!/usr/bin/env bash
# The long-list rows of ./bench.sh's table (see row.sh): each list shown on
# its window, the command with the list's layout and first paint, the
# median of five runs in one warm process. There is no peer; the goal is
# under a second for anything the readers admit.
# Usage: bench/bench_lists.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/row.sh"
bin="${1:?build folder}/bench/bench_lists"
[ -x "$bin" ] || { echo "bench_lists not built: rows skipped"; exit 0; }
row() { gbench_goal_row "$1" "$bin" "$2"; }  # NAME FILTER
row "items by size, 100,000 lines of one size" 'BM_ItemsBySize100000Lines/100000'
row "Open - Individuals, 65,535 items" 'BM_LibraryList/groups:0/lines:65535'
row "Open - Groups, a click on one group of 65,535 entries" 'BM_LibraryList/groups:1/lines:65535'
