#include "RibbonCommandHandlers/SelectionFacts.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/VertAlignment.h"
#include "ISelection.h"

using namespace Drawing;

namespace {

using BoolPD = TypedValuePropertyDescriptor<BoolPDTraits>;
using ColorPD = TypedValuePropertyDescriptor<ColorPDTraits>;

// What a walk over many elements learns once per key: the elements of a large selection share a few classes and
// descriptors, mixed in any order, so the last few keys are kept. A key beyond them is asked each time.
template <typename Key, typename Answer>
class FewKeysMemo {
public:
    template <typename Ask>
    Answer Of(Key key, Ask&& ask)
    {
        for (const auto& [known, answer] : _known)
            if (known == key)
                return answer;
        const Answer answer = ask();
        if (_known.size() < Capacity)
            _known.emplace_back(key, answer);
        return answer;
    }

private:
    static constexpr size_t Capacity = 16;
    std::vector<std::pair<Key, Answer>> _known;
};

// The typed descriptor of an element's property.
template <typename PD>
class DescriptorCast {
public:
    PD* Of(PropertyDescriptor* seen)
    {
        if (seen == nullptr)
            return nullptr;
        return _memo.Of(seen, [seen] { return dynamic_cast<PD*>(seen); });
    }

private:
    FewKeysMemo<PropertyDescriptor*, PD*> _memo;
};

// The colour every value taken so far holds; none once one differs.
class ColorTally {
public:
    void Take(ColorId value)
    {
        if (!_taken) {
            _taken = true;
            _shared = value;
        } else if (_shared && *_shared != value) {
            _shared.reset();
        }
    }
    bool Decided() const { return _taken && !_shared; }
    std::optional<ColorId> Get() const { return _shared; }

private:
    bool _taken = false;
    std::optional<ColorId> _shared;
};

struct ColorWalk {
    DescriptorCast<ColorPD> cast;
    ColorTally values;
    ColorTally defaults;
    // A descriptor's default is the same for every element it serves.
    const ColorPD* lastDefaultAsked = nullptr;
};

template <typename PD>
void TakeHeld(SelectionFacts::HeldValues& held, DescriptorCast<PD>& cast, Element* element, PropertyDescriptor* seen)
{
    if (PD* descriptor = cast.Of(seen)) {
        held.any = true;
        held.values.set(static_cast<size_t>(descriptor->GetValue(element)));
    }
}

} // namespace

const SelectionFacts::Summary& SelectionFacts::Get()
{
    if (!_summary)
        _summary = Gather(_selection);
    return *_summary;
}

const SelectionFacts::ColorFacts* SelectionFacts::FindColor(const Summary& summary, ColorGetter getter)
{
    for (size_t i = 0; i < colorGetters.size(); ++i)
        if (colorGetters[i] == getter)
            return &summary.colors[i];
    return nullptr;
}

SelectionFacts::Summary SelectionFacts::Gather(const ISelection& selection)
{
    Summary facts;
    const ElementList& selected = selection.GetElements();
    if (selected.empty())
        return facts;
    facts.allRotate = facts.allRotate90 = facts.allFlip = true;
    facts.alignable = selected.size() > 1;
    bool clipDecided = false;
    // Whether an element is a tab page follows from its class.
    FewKeysMemo<const std::type_info*, bool> hasAnchors;
    std::array<ColorWalk, colorGetters.size()> colors;
    DescriptorCast<BoolPD> clipCast, keepHorizontal, multiLine;
    DescriptorCast<TypedValuePropertyDescriptor<HorzAlignmentPDTraits>> horzAlignment;
    DescriptorCast<TypedValuePropertyDescriptor<VertAlignmentPDTraits>> vertAlignment;
    // One walk for every command: the text alignments ask about every element anyway, so no question ends it
    // early; each fact stops being gathered once it is decided. The element a few places ahead is fetched
    // meanwhile, since tens of thousands of them lie far apart in memory.
    constexpr size_t fetchAhead = 8;
    for (size_t index = 0; index < selected.size(); ++index) {
        if (index + fetchAhead < selected.size())
            __builtin_prefetch(selected[index + fetchAhead].Get());
        Element* element = selected[index].Get();
        facts.allRotate = facts.allRotate && element->CanRotate();
        facts.allRotate90 = facts.allRotate90 && element->CanRotate90();
        facts.allFlip = facts.allFlip && element->CanFlip();
        if (!clipDecided && element->AsContainer() != nullptr &&
            clipCast.Of(element->GetPropertyDescriptor(u"ClipToBounds")) != nullptr) {
            const bool clips = element->AsContainer()->GetContainerElement().GetClipToBounds();
            if (!facts.clipEnabled) {
                facts.clipEnabled = true;
                facts.clipValue = clips;
            } else if (clips != facts.clipValue) {
                facts.clipEnabled = false;
                facts.clipValue = false;
                clipDecided = true;
            }
        }
        if (facts.alignable)
            facts.alignable =
                hasAnchors.Of(&typeid(*element), [element] { return dynamic_cast<const TabPage*>(element) == nullptr; }) &&
                element->AsRootElement() == nullptr;
        for (size_t i = 0; i < colorGetters.size(); ++i) {
            ColorWalk& walk = colors[i];
            ColorPD* descriptor = walk.cast.Of((element->*colorGetters[i])());
            if (descriptor == nullptr)
                continue;
            facts.colors[i].any = true;
            if (!walk.values.Decided())
                walk.values.Take(descriptor->GetValue(element));
            if (!walk.defaults.Decided() && descriptor != walk.lastDefaultAsked) {
                walk.lastDefaultAsked = descriptor;
                walk.defaults.Take(descriptor->GetDefaultValue());
            }
        }
        if (!facts.keepHorizontal)
            if (BoolPD* descriptor = keepHorizontal.Of(element->GetKeepHorizontalPD()))
                facts.keepHorizontal = descriptor->GetValue(element);
        if (!facts.multiLine)
            if (BoolPD* descriptor = multiLine.Of(element->GetMultilinePD()))
                facts.multiLine = descriptor->GetValue(element);
        TakeHeld(facts.horzAlignment, horzAlignment, element, element->GetHorzAlignmentPD());
        TakeHeld(facts.vertAlignment, vertAlignment, element, element->GetVertAlignmentPD());
    }
    for (size_t i = 0; i < colorGetters.size(); ++i) {
        facts.colors[i].value = colors[i].values.Get();
        facts.colors[i].defaultValue = colors[i].defaults.Get();
    }
    return facts;
}
