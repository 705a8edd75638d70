#pragma once
// What the menu needs of the save record before it shows it: a progress day inside the level
// order, a character that exists, readable check-in moments, boosts within 0..1. Anything
// else is left exactly as stored.
#include <string>
#include <vector>

struct GameDatas;
struct GameConfig;

// Puts every field the menu relies on into its range; returns one line per correction.
std::vector<std::string> CorrectMenuRecord(GameDatas& d, const GameConfig& config, int checkinCells);
