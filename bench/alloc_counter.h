#pragma once
// Heap allocations made by the process so far.
unsigned long AllocationCount();
