#pragma once

// The toolkit's look with the few pictures the main window shows drawn in
// code. Reading any picture file makes the toolkit load every image-format
// plugin it has, only to ask which of them reads a PNG; and the toolkit's
// group box frame is a picture stretched on worker threads. Drawn here, the
// start loads no plugin and starts no thread for them.
namespace Estilo {

// Makes the program's style the application's. Call once, right after the
// application object is created.
void Aplicar();

} // namespace Estilo
