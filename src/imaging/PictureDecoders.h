#pragma once

namespace vedral {

// Teaches LoadPicture the formats Qt does not read (WMF, EMF). Safe to call any number of times.
void installPictureDecoders();

} // namespace vedral
