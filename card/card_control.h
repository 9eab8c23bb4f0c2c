// Bringing the UltraSound into a known state, switching its output around
// playback, and leaving it silent.
#pragma once

// Fills freq_table, then resets the card and configures 20 active voices, all
// stopped at the quietest volume. Run once, before the module is loaded.
void card_init();
// Mix control: line out on (1) or muted (3).
void card_output_on();
void card_output_off();
// Stops voices 19 down to 0 and their volume ramps.
void card_silence();
