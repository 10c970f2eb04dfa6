#pragma once
// Fills the numbered placeholders of a format text and hands the result to a label.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"

namespace Packs {

class TextFormatView : public engine::Component {
  public:
    std::string format;
    engine::BoundEvent<std::string> actionSetText;

    // Fills {0}, {1}, ... in turn, so an input holding a later placeholder is filled too.
    void SetString(const std::vector<std::string>& inputs);
    void SetAString(const std::string& input) { SetString({input}); }
    // At most one decimal, no trailing zero.
    void SetDouble(double input);
    void SetFormat(const std::string& newFormat);

  private:
    std::vector<std::string> _lastInputs;
    bool _hasInputs = false;
};

}  // namespace Packs
