// WidgetList and WidgetNode: the widgets of a window in drawing order.
#pragma once

namespace skin {

class SkinWindow;
class Widget;

struct WidgetNode {
    Widget* widget = nullptr; // empty in the head node
    WidgetNode* next = nullptr;
    WidgetNode* previous = nullptr;
};

// A head node without a widget followed by one node per widget, in the order
// of addition. Owns its nodes, not the widgets. Window thread only.
class WidgetList {
public:
    WidgetList() = default;
    ~WidgetList();
    WidgetList(const WidgetList&) = delete;
    WidgetList& operator=(const WidgetList&) = delete;

    // Links the widget behind the last node; 0 (widget left out) when no node
    // can be allocated, else 1.
    int append(Widget& widget);
    // Renders every widget in list order; the number whose state changed.
    int renderAll(SkinWindow& window, bool force);
    // The sum of the widgets' states: 0 when none is hovered or pressed.
    int stateSum() const;
    const WidgetNode& head() const { return head_; }

private:
    WidgetNode head_;
};

} // namespace skin
