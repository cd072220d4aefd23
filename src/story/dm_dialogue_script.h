#pragma once
// A dialog that outlives scene loads until its OK button is pressed: when created it keeps the
// root of its hierarchy across loads; OK() (bound to the dialog's OK button) destroys that root,
// and the dialog with it.
#include "platform/core/component.h"

namespace convoy {

class DMDialogueScript : public Behaviour {
  public:
    void Awake() override;
    void OK();
};

}  // namespace convoy
