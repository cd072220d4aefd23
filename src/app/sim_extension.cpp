#include "app/sim_extension.h"

namespace convoy {

static std::vector<SimOption>& Options() {
    static std::vector<SimOption> options;
    return options;
}
bool RegisterSimOption(SimOption option) {
    Options().push_back(std::move(option));
    return true;
}
const std::vector<SimOption>& SimOptions() {
    return Options();
}

}  // namespace convoy
