// WidgetList: append, render all, state sum.
#include "skin/WidgetList.h"

#include "skin/Widget.h"

#include <new>

namespace skin {

// Frees each node after the head; the head is a member and the widgets are not owned, so neither
// is deleted here.
WidgetList::~WidgetList()
{
    WidgetNode* node = head_.next;
    while (node != nullptr) {
        WidgetNode* next = node->next;
        delete node;
        node = next;
    }
}

int WidgetList::append(Widget& widget)
{
    // Walks to the tail on every call; the new node's previous is the old tail, which is the head
    // itself for the first widget.
    WidgetNode* last = &head_;
    while (last->next != nullptr)
        last = last->next;
    // On allocation failure nothing is linked, so the list is unchanged and the widget is left
    // out.
    auto* node = new (std::nothrow) WidgetNode { &widget, nullptr, last };
    if (node == nullptr)
        return 0;
    last->next = node;
    return 1;
}

int WidgetList::renderAll(SkinWindow& window, bool force)
{
    int changed = 0;
    for (WidgetNode* node = head_.next; node != nullptr; node = node->next)
        changed += node->widget->render(window, force);
    return changed;
}

int WidgetList::stateSum() const
{
    int sum = 0;
    for (const WidgetNode* node = head_.next; node != nullptr; node = node->next)
        sum += node->widget->state;
    return sum;
}

} // namespace skin
