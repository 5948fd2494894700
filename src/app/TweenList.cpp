/*
 * Keeps tween records in a doubly linked list whose links live inside the records, so linking
 * allocates nothing. Each record has separate links per slot, which lets it sit in an owner's list
 * and a completion's list at once.
 */
#include "app/TweenList.h"

#include "app/TweenRecord.h"

void TweenList::CancelAll() {
    while (head) {
        TweenRecord* record = head;
        record->params.removed = true;
        // The holder is going away: the tween must not keep its address.
        if (slot == COMPLETION) record->params.completion = nullptr;
        // Unlinking moves head on, which is what ends the loop.
        Unlink(record, slot);
    }
}

void TweenList::Link(TweenRecord* record) {
    record->lists[slot] = this;
    record->prev[slot] = nullptr;
    record->next[slot] = head;
    if (head) head->prev[slot] = record;
    head = record;
}

void TweenList::Unlink(TweenRecord* record, Slot slot) {
    TweenList* list = record->lists[slot];
    // A record in no list is left alone, so unlinking twice does no harm.
    if (!list) return;
    if (record->prev[slot]) record->prev[slot]->next[slot] = record->next[slot];
    else list->head = record->next[slot];
    if (record->next[slot]) record->next[slot]->prev[slot] = record->prev[slot];
    record->lists[slot] = nullptr;
    record->prev[slot] = nullptr;
    record->next[slot] = nullptr;
}
