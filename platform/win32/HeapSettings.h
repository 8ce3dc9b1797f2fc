#pragma once

namespace win32 {

// A program that makes record after record (the listener registers document after document)
// takes and gives back some hundreds of kilobytes each time. With the allocator's defaults the
// top of the heap goes back to the system after most records and is taken again for the next,
// and each give-back makes the kernel flush the address translations of every processor the
// program ran on. Freed memory is kept for reuse instead (up to 8 MB at the top of the heap),
// and blocks under 1 MB come from the heap, not from a mapping of their own. What the program
// holds in use is unchanged.
void keepFreedHeap();

} // namespace win32
