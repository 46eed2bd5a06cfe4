#pragma once
// The heap's free memory handed back to the system.
//
// The program may keep large freed blocks in its heap, so that a news of megabytes is saved,
// cleaned up and laid out again and again in pages already touched. Once such a news is gone
// from the program that memory serves nothing: the layers above call this once a long text
// has left them.

namespace platform {

// Gives the heap's free pages back to the system (with glibc: malloc_trim), in every arena.
// The blocks stay the allocator's: only their pages go, and a block used again is faulted in
// anew. No effect with another C library or under a sanitizer's allocator.
void giveBackFreeHeap();

// How often giveBackFreeHeap has run in this process.
int freeHeapGiveBacks();

} // namespace platform
