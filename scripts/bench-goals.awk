# Sums up the goal lines of the benchmark programs' outputs, one line each, in the order given:
#   <what>: <figure> (goal: at least <limit>)   ->  <what>   <figure>   goal >= <limit>   met
#   <what>: <figure> (goal: at most <limit>)    ->  <what>   <figure>   goal <= <limit>   NOT met
#   <what>: <figure> (no goal)                  ->  <what>   <figure>                     no goal
# Every other line is left out. The figure is judged as printed.
#   awk -f scripts/bench-goals.awk build-release/bench/*.txt
match($0, /: -?[0-9.]+ \((goal: at (least|most) [0-9.e+]+|no goal)\)$/) {
  what = substr($0, 1, RSTART - 1)
  split(substr($0, RSTART + 2), part, " ")
  figure = part[1]
  if (part[2] == "(no") {
    goal = ""
    verdict = "no goal"
  } else {
    limit = part[5]
    sub(/\)$/, "", limit)
    if (part[4] == "least") {
      goal = "goal >= " limit
      verdict = (figure + 0 >= limit + 0) ? "met" : "NOT met"
    } else {
      goal = "goal <= " limit
      verdict = (figure + 0 <= limit + 0) ? "met" : "NOT met"
    }
  }
  lines[++count] = what "\t" figure "\t" goal "\t" verdict
  if (length(what) > width)
    width = length(what)
}

END {
  for (i = 1; i <= count; ++i) {
    split(lines[i], field, "\t")
    printf "%-" width "s   %8s   %-13s   %s\n", field[1], field[2], field[3], field[4]
  }
}
