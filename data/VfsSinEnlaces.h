#pragma once

// The embedded engine opens its files by path. The program hands it paths
// that it resolved itself, with no link in them (see CarpetaSegura); this
// makes the engine refuse such a path when a link took the place of one of
// its names meanwhile, for the main file and every attached one alike, as the
// engine's own no-follow opening flag does. Run by root, it also refuses a
// journal that another account may change. Registered as the engine's default
// once, before the first file is opened.
namespace VfsSinEnlaces {

void Registrar();

} // namespace VfsSinEnlaces
