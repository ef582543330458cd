/*
 * Plugs metafile decoding into the picture decoders.
 */
#include "imaging/PictureDecoders.h"
#include "imaging/Metafile.h"
#include "runtime/Picture.h"

#include <mutex>

namespace vedral {

void installPictureDecoders()
{
    // Repeated or concurrent calls still add the decoder once.
    static std::once_flag once;
    std::call_once(once, [] { vb::addPictureDecoder(&vb::decodeMetafilePicture); });
}

} // namespace vedral
