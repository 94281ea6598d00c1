#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QByteArray;
class QString;

namespace Platform::Ribbon {

// One command of the markup: its fixed id, its label (a doubled ampersand shows as one), the kind of control
// and the handler class that serves it (empty: none, the ribbon shows the label and images alone).
struct RibbonCommand {
    uint32_t id = 0;
    std::u16string label;
    std::string control;
    std::string handler;
    std::string images;
};

// A node of the view tree: the element name of the markup (Tab, Group, Button, ...), the command it shows (0
// for an untitled menu group) and what it holds, in order.
struct RibbonView {
    std::string kind;
    uint32_t commandId = 0;
    bool editable = false;
    uint32_t maxCount = 0;
    std::vector<RibbonView> children;
};

// The ribbon markup: the command table and the views (application menu, quick access toolbar, help button,
// tabs, contextual tab groups, context popups), read from its XML form. Stands in for the compiled ribbon
// resource of the system.
class RibbonMarkup {
public:
    // False with a message naming the line when the text is not a well-formed markup.
    bool Parse(const QByteArray& xml, std::string& error);
    bool Load(const QString& path, std::string& error);

    const std::vector<RibbonCommand>& GetCommands() const noexcept { return _commands; }
    const std::vector<RibbonView>& GetViews() const noexcept { return _views; }
    // Null for an id the markup does not declare.
    const RibbonCommand* FindCommand(uint32_t id) const;
    // The top-level view of the kind showing the command; null when absent.
    const RibbonView* FindView(const std::string& kind, uint32_t commandId) const;
    // One line per command ("id<TAB>label<TAB>control<TAB>handler"), then the view tree indented by two blanks
    // per level ("Kind id label").
    std::vector<std::string> Describe() const;

private:
    std::vector<RibbonCommand> _commands;
    std::vector<RibbonView> _views;
};

// Every placement of a command in the views, depth first.
void CollectPlacements(const RibbonView& view, uint32_t commandId, std::vector<const RibbonView*>& placements);

} // namespace Platform::Ribbon
