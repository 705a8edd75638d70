#pragma once
// The crowd's neighbour query (see NeighbourQuery.cpp): whether it is the one the crowd calls,
// and the library's own copy, for comparing answers.
class dtProximityGrid;

namespace df::nav_detail {

// False when the library's own query is what the crowd calls (the game then runs as before,
// only slower in a packed crowd).
bool NeighbourQueryInstalled();

// The library's copy, called with the grid first; null if it cannot be found.
using LibraryQueryFn = int (*)(const dtProximityGrid*, float minx, float miny, float maxx, float maxy,
                               unsigned short* ids, int maxIds);
LibraryQueryFn LibraryNeighbourQuery();

}  // namespace df::nav_detail
