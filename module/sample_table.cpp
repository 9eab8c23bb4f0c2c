/*
 * Defines the one shared SampleTable, zeroed, so that every length starts at 0.
 */
#include "module/sample_table.h"

SampleTable sample_table;
