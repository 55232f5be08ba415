#pragma once

// Heap allocations made by the whole process so far, so a benchmark can show its path makes none.
long allocationCount();
