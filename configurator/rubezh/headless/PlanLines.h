#pragma once

#include <string>
#include <vector>

namespace pyratune {

struct ImportPlan;

// A dry run's plan as the lines the command line prints: one line per node, grouped as created,
// updated, moved and deleted, then a summary line.
std::vector<std::string> PlanLines(const ImportPlan& plan);

}  // namespace pyratune
