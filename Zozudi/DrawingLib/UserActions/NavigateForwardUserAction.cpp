#include "DrawingLib/UserActions/NavigateForwardUserAction.h"

namespace Drawing {

const Type NavigateForwardUserAction::StaticType(
    u"NavigateForwardUserAction", u"Navigate Forward", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateForwardUserAction()); }, nullptr, 0);

} // namespace Drawing
