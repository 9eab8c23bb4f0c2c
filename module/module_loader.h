// Loading the carried module: format detection, the song's order table and
// its patterns into a DOS block, then the samples (sample_upload.h) and the
// channels' panning.
#pragma once

#include "module/loader_state.h"

// Run once at start-up, after card_init and song_reset. On failure
// load_status tells why.
bool load_module();
// The body of load_module, between open and close.
bool parse_module();
// Releases the pattern block. The block lives until exit; nothing calls this.
void free_patterns();
