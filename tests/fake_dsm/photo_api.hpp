#pragma once

// The photo service of the fake NAS, for both spaces: SYNO.Foto.* works on the calling
// account's personal space, SYNO.FotoTeam.* on the shared space (see photo_library.hpp for the
// scenario section). Browse.Item, Search.Filter, Browse.NormalAlbum and Sharing.Passphrase
// answer envelopes; Thumbnail and Download answer pictures and files. A share link's page is
// served under /mo/sharing/.

#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/http_exchange.hpp"

#include <string_view>

namespace orvane::fake_dsm {

inline constexpr std::string_view photo_sharing_prefix = "/mo/sharing/";

// The page a share link opens; 404 for a passphrase the fake never handed out.
HttpReply photo_sharing_page(DsmState& state, std::string_view passphrase);

} // namespace orvane::fake_dsm
