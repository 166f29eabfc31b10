/*
 * Tries the text at full size around its preferred centre, then shrinks it in steps of 2 and
 * recentres it in the whole room.
 */
#include "ui/QuestionFit.h"

#include <algorithm>

#include "engine/ui/Label.h"

void fitQuestionInRoom(engine::Label* label, const QuestionRoom& room) {
    if (!label) return;
    label->setFontSize(room.fontSize);
    label->setPosition(label->getPosition().x, room.placeY);
    // With placeY 300 in a room from 240 to 400, the nearer edge is 60 away, so text up to 120
    // high stays.
    const float halfRoomAroundPlace = std::min(room.top - room.placeY, room.placeY - room.bottom);
    if (label->getContentSize().height <= 2 * halfRoomAroundPlace) return;
    const float height = room.top - room.bottom;
    for (float size = room.fontSize - 2; size >= room.smallestSize; size -= 2) {
        label->setFontSize(size);
        if (label->getContentSize().height <= height) break;
    }
    label->setPosition(label->getPosition().x, room.bottom + height / 2);
}
