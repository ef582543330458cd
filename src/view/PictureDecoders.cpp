/*
 * Adds the metafile decoder to the picture decoders once, even when several threads call.
 */
#include "view/PictureDecoders.h"
#include "runtime/Metafile.h"
#include "runtime/Picture.h"

#include <mutex>

namespace vedral {

void installPictureDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] { vb::addPictureDecoder(&vb::decodeMetafilePicture); });
}

} // namespace vedral
