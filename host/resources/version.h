// The run-time's version, in the version resource (read back by @ZarnikVersion).
#pragma once

#define ZARNIK_VERSION_NUMBERS 3, 0, 0, 1
#define ZARNIK_VERSION_TEXT "3.0.0.1"
