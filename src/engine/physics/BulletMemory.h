#pragma once
// Bullet's heap traffic goes through a recycling pool: collision algorithms, pair caches and
// broadphase nodes made and dropped as bodies meet and part are handed back blocks it freed
// before, so a fight that has warmed up allocates nothing from the heap.
namespace df {

// Sends Bullet's allocations to the pool, with a chunk of every small size made up front;
// once per process, before the first world is made.
void UseBulletMemoryPool();

// Tops every small size up to a chunk's worth of free blocks again: a level about to be
// played calls it once it is built, so its fight starts with room beyond what loading used.
void ReserveBulletMemory();

}  // namespace df
