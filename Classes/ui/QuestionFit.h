#pragma once

namespace engine {
class Label;
}

/// Where a question panel's text goes. The questions are translated, and some languages wrap to more
/// lines than the room between the panel's top and its buttons holds: such a question is set in a
/// smaller size, still wrapped at the full line width, and centred in that room, rather than run under
/// the buttons and off the panel. A question that fits keeps its size and its place.
struct QuestionRoom {
    float placeY = 0;        // the question's centre when it fits, panel coordinates
    float bottom = 0;        // the room's lower edge (above the buttons)
    float top = 0;           // the room's upper edge (below the panel's top)
    float fontSize = 0;      // the question's size when it fits, pixels
    float smallestSize = 0;  // no smaller than this, so a child's grown-up can still read it
};

/// Sets `label` (centred vertically on its position) in `room` as described above.
void fitQuestionInRoom(engine::Label* label, const QuestionRoom& room);
