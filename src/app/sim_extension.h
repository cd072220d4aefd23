#pragma once
// Pieces of the runners that come with their own options (--script, --autopilot). Each registers
// its option at start-up; both runners ask the registry, so neither main knows them by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace convoy {

class SimExtension {
  public:
    virtual ~SimExtension() = default;
    // After the first scene has loaded. False (with the error) stops the run with exit code 1.
    virtual bool Start(std::string* /*error*/) { return true; }
    virtual void BeforeFrame() {}
    virtual void AfterFrame() {}
    // An extension with an end (a script) ends the run when it gets there.
    virtual bool HasEnd() const { return false; }
    virtual bool Ended() const { return false; }
    // A fault found while running (exit code 1), or "" .
    virtual std::string Error() const { return {}; }
    // Said on stderr when the run stops before this extension's end (exit code 3).
    virtual std::string Unfinished() const { return {}; }
};

struct SimOption {
    std::string name;  // without the dashes
    bool takesValue = false;
    std::string help;
    std::function<std::unique_ptr<SimExtension>(const std::string& value, std::string* error)> make;
};

bool RegisterSimOption(SimOption option);
const std::vector<SimOption>& SimOptions();

}  // namespace convoy
