/*
 * Keeps a list of the bindings currently registered, checks that registrations and removals pair
 * up, and writes both to a log. A failed check is a non-fatal test failure, so the call still goes
 * on to log and update the list.
 */
#include "support/RecordingDataProvider.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"

namespace TestSupport {

namespace {

std::string Name(const Drawing::Binding* binding)
{
    return binding->GetTargetPropertyName().ToUtf8();
}

} // namespace

RecordingDataProvider::~RecordingDataProvider()
{
    // Reports bindings that were never unregistered before the provider went.
    EXPECT_TRUE(registered.empty()) << "bindings left registered";
}

void RecordingDataProvider::RegisterBinding(Drawing::Binding* binding)
{
    EXPECT_FALSE(IsRegistered(binding)) << "registered twice: " << Name(binding);
    log.push_back("register " + Name(binding));
    registered.push_back(binding);
    // Formula bindings are started after they are listed; setting playing later does not start
    // those already registered.
    if (auto* formula = dynamic_cast<Drawing::IFormulaBinding*>(binding); formula && playing)
        formula->Start();
}

void RecordingDataProvider::UnregisterBinding(Drawing::Binding* binding)
{
    EXPECT_TRUE(IsRegistered(binding)) << "unregistered without registration: " << Name(binding);
    log.push_back("unregister " + Name(binding));
    // Removes every entry for the binding, so a double registration is undone by one call.
    registered.erase(std::remove(registered.begin(), registered.end(), binding), registered.end());
    if (auto* formula = dynamic_cast<Drawing::IFormulaBinding*>(binding); formula && playing)
        formula->Stop();
}

bool RecordingDataProvider::IsRegistered(const Drawing::Binding* binding) const
{
    return std::find(registered.begin(), registered.end(), binding) != registered.end();
}

} // namespace TestSupport
