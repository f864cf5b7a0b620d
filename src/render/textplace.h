// Placing a text across the page by what it draws: its middle on the middle of the sheet's usable
// width or of its chart's width. Only the stored position changes; nothing new is kept.
#pragma once

class TTextItem;

enum TCenterOn { coSheet, coChart };

// Moves AText sideways so that the middle of its drawn box lies on the middle of the sheet's usable
// width (coSheet) or of its chart's area (coChart); its height stays. The box is measured as the
// sheet would draw it now, also for a text that was never drawn. Returns false, and leaves the text
// alone, when the text draws nothing (an empty text, a legend without its object) or already sits
// there to the stored hundredth of a unit.
bool CenterTextItem(TTextItem &AText, TCenterOn AOn);
