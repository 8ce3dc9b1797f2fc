#pragma once

namespace listener {

// The listener registers document after document, each taking and giving back some hundreds of
// kilobytes. With the allocator's defaults the top of the heap is given back to the system after
// most documents and taken again for the next, and each give-back makes the kernel flush the
// address translations of every processor the program ran on. Freed memory is kept for reuse
// (up to 8 MB at the top of the heap); blocks under 1 MB come from the heap, not from a mapping
// of their own. What the program holds in use is unchanged.
void keepFreedHeap();

} // namespace listener
