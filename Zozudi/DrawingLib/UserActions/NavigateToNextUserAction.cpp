#include "DrawingLib/UserActions/NavigateToNextUserAction.h"

namespace Drawing {

const Type NavigateToNextUserAction::StaticType(
    u"NavigateToNextUserAction", u"Navigate To Next", &NavigateUserAction::StaticType,
    [] { return static_cast<Object*>(new NavigateToNextUserAction()); }, nullptr, 0);

} // namespace Drawing
