#include "DrawingLib/UserActions/NavigateBackwardUserAction.h"

namespace Drawing {

const Type NavigateBackwardUserAction::StaticType(
    u"NavigateBackwardUserAction", u"Navigate Backward", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateBackwardUserAction()); }, nullptr, 0);

} // namespace Drawing
