// The transparency of an image item: a picture marked transparent shows what lies under it wherever
// it has the colour of its bottom-left pixel, the colour a picture's transparency has always been
// keyed on. The item keeps its bitmap as it was loaded; only what is drawn loses the key colour.
#pragma once

#include <QImage>

// The key colour of AImage (its bottom-left pixel, opaque); 0 for an empty image.
QRgb AutoTransparentColor(const QImage &AImage);

// AImage with every pixel of its key colour fully transparent, the other pixels as they were. The
// last results are kept by the image's cache key, so redrawing a large picture does not key it
// again; a changed bitmap has another key.
QImage TransparentKeyed(const QImage &AImage);
