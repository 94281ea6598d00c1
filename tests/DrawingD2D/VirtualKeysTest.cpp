/*
 * Checks how Qt key events turn into Windows key codes, modifier flags and UTF-16 characters. A
 * parameterised table tests the pure conversion of key and modifiers first. Then real key events
 * are sent to a window whose hooks log each call as text, so that one comparison covers the values
 * as well as the order of the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>

#include "DrawingD2D/D2DWindow.h"
#include "DrawingD2D/VirtualKeys.h"
#include "RendererCanvas.h"

using namespace Drawing::Windows;

namespace {

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters and digits.
struct VirtualKeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    uint32_t virtualKey;
};

class VirtualKeyTest : public ::testing::TestWithParam<VirtualKeyCase> {};

TEST_P(VirtualKeyTest, QtKeyBecomesItsWindowsCode)
{
    EXPECT_EQ(VirtualKeyFromQtKey(GetParam().qtKey, GetParam().modifiers), GetParam().virtualKey);
}

// The modifiers take part in the choice of code: Key_7 gives 55 from the main row but 103 with the
// keypad modifier, and Period gives 190 or 110 in the same way. A shifted digit arrives from Qt as
// its symbol, so Key_Exclam has to lead back to 49, the code of the 1 key. A key without a Windows
// code gives 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(VirtualKeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, 13},
                      VirtualKeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 13},
                      VirtualKeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 27},
                      VirtualKeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, 8},
                      VirtualKeyCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, 9},
                      VirtualKeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, 46},
                      VirtualKeyCase{"Left", Qt::Key_Left, Qt::NoModifier, 37},
                      VirtualKeyCase{"KeypadHomeWithoutNumLock", Qt::Key_Home, Qt::KeypadModifier, 36},
                      VirtualKeyCase{"Digit", Qt::Key_7, Qt::NoModifier, 55},
                      VirtualKeyCase{"KeypadDigit", Qt::Key_7, Qt::KeypadModifier, 103},
                      VirtualKeyCase{"ShiftedDigit", Qt::Key_Exclam, Qt::ShiftModifier, 49},
                      VirtualKeyCase{"Letter", Qt::Key_Q, Qt::ShiftModifier, 81},
                      VirtualKeyCase{"FunctionKey", Qt::Key_F5, Qt::NoModifier, 116},
                      VirtualKeyCase{"Period", Qt::Key_Period, Qt::NoModifier, 190},
                      VirtualKeyCase{"KeypadDecimal", Qt::Key_Period, Qt::KeypadModifier, 110},
                      VirtualKeyCase{"Minus", Qt::Key_Minus, Qt::NoModifier, 189},
                      VirtualKeyCase{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, 109},
                      VirtualKeyCase{"KeypadSeparator", Qt::Key_Comma, Qt::KeypadModifier, 108},
                      VirtualKeyCase{"NoWindowsKey", Qt::Key_VolumeUp, Qt::NoModifier, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The flags combine as bits: 4 + 8 + 0x20 = 0x2C. The keypad modifier is in the last case to show
// that it adds nothing.
TEST(VirtualKeys, ModifierFlagsAreShiftFourControlEightAltHex20)
{
    EXPECT_EQ(ModifierKeyFlags(Qt::NoModifier), 0u);
    EXPECT_EQ(ModifierKeyFlags(Qt::ShiftModifier), 4u);
    EXPECT_EQ(ModifierKeyFlags(Qt::ControlModifier), 8u);
    EXPECT_EQ(ModifierKeyFlags(Qt::AltModifier), 0x20u);
    EXPECT_EQ(ModifierKeyFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier),
              0x2Cu);
}

// A window that logs what its key hooks receive.
class KeyWindow : public D2DWindow {
public:
    KeyWindow() : D2DWindow(TestSupport::SharedGraphics()) {}
    std::vector<std::string> calls;

protected:
    bool OnKeyDown(uint32_t key, uint32_t flags) override
    {
        calls.push_back("down " + std::to_string(key) + " " + std::to_string(flags));
        return true;
    }
    bool OnKeyUp(uint32_t key, uint32_t flags) override
    {
        calls.push_back("up " + std::to_string(key) + " " + std::to_string(flags));
        return true;
    }
    bool OnChar(char16_t unit) override
    {
        calls.push_back("char " + std::to_string(unsigned(unit)));
        return true;
    }
};

// sendEvent delivers before it returns, so the event can live on the stack and the log is complete
// as soon as this returns.
void Send(KeyWindow& window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
          bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(&window, &event);
}

TEST(VirtualKeys, AWindowHandsOnEachKeyDownThenOneCharacterPerUtf16Unit)
{
    // Qt needs its application object before a window is made and events are delivered.
    TestSupport::EnsureQtApplication();
    KeyWindow window;
    Send(window, QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    Send(window, QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    // A character outside the basic plane comes as its two units.
    Send(window, QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\xD83D\xDE00"));
    // The press with key 0 logs no "down", only its characters: 55357 is 0xD83D and 56832 is
    // 0xDE00. Keypad Enter has flags 0, while Shift gives the 4 after 65.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"down 13 0", "char 13", "down 65 4", "char 65", "char 55357",
                                                      "char 56832"}));
}

// The two auto-repeat releases leave no entry. The last one is genuine and carries Control, so the
// single entry reads key 49 with flags 8.
TEST(VirtualKeys, ReleasesThatOnlyRepeatAHeldKeyAreDropped)
{
    TestSupport::EnsureQtApplication();
    KeyWindow window;
    Send(window, QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QString(), true);
    Send(window, QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QString(), true);
    Send(window, QEvent::KeyRelease, Qt::Key_1, Qt::ControlModifier, QString());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"up 49 8"}));
}

} // namespace
