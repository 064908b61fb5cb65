# The totals of one target's run from its log (fuzz.sh): every part of the
# run counts (a run goes on in a new part after a stop that was the
# machine's). Prints one line: the inputs run in all, the parts, the highest
# resident memory seen and the coverage of the last status line.
#   awk -f run_totals.awk LOG
# A part's inputs are libFuzzer's final count (stat::number_of_executed_units,
# printed at the end of a part however it ends), or its last status line
# ("#N ...") when the part was killed before it could print it; memory is the
# highest of its stat::peak_rss_mb and of the "rss:" of its status lines.
function end_part() {
    if (!inpart) return
    total += units >= 0 ? units : last
    parts++
    inpart = 0
}
/^== part [0-9]+:/ { end_part(); inpart = 1; units = -1; last = 0; next }
/^stat::number_of_executed_units:/ { units = $2 + 0; next }
/^stat::peak_rss_mb:/ { if ($2 + 0 > peak) peak = $2 + 0; next }
/^#[0-9]+[ \t]/ {
    last = substr($1, 2) + 0
    for (i = 2; i < NF; i++) {
        if ($i == "rss:") { r = $(i + 1); sub(/Mb$/, "", r); if (r + 0 > peak) peak = r + 0 }
        if ($i == "cov:") cov = $(i + 1)
        if ($i == "ft:") ft = $(i + 1)
    }
}
END {
    end_part()
    printf "%d inputs in %d part%s, peak %d MB, cov %s ft %s\n", total, parts, parts == 1 ? "" : "s", peak,
           cov == "" ? "?" : cov, ft == "" ? "?" : ft
}
