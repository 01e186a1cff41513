// Faults that the native file services can be made to meet, so that tests see
// what a listing that breaks off, or a replacement that fails, does to its
// callers. Native builds only.
#pragma once

#include "platform/platform_services.h"

#include <string>

struct ListingFaults {
    std::string pattern;     // the listing they hit; every other one is sound
    int soundListings;       // how many listings of the pattern pass before they hit
    int failingRead;         // its read of this number, from 1, fails with readError; 0: none
    int readError;           // an errno value
    std::string failingStat; // the entry whose status cannot be read: statError
    int statError;           // an errno value
    std::string vanishing;   // the entry deleted between its read and its status check
};

// Holds until the next call; a default value means a sound listing.
void setListingFaults(const ListingFaults& faults);

// What the faults set last have done, so that a test can show that they hit.
struct ListingFaultsMet {
    int soundListingsLeft; // 0 once every further listing of the pattern is hit
    int fired;             // failed reads and status checks, and entries deleted
};
ListingFaultsMet listingFaultsMet();

// Replacements onto one destination that fail, as one onto a file that another
// program holds open fails on Windows, whatever the file's attributes.
struct ReplacementFaults {
    std::string target; // the destination they hit; every other one is sound
    int failing;        // how many replacements onto it fail, from the next one on
};

// Holds until the next call; a default value means sound replacements.
void setReplacementFaults(const ReplacementFaults& faults);
// How many replacements the faults set last have failed.
int replacementFaultsFired();
