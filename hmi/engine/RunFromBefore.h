// What the units run from before this start: the program started while the heat pump ran (the launcher
// restarting it after a hang or a crash, an update). The outdoor unit reports the gear it holds and its
// compressor's frequency; the indoor unit's outputs as read before its driver's initial write
// (IndoorBlock::m_startup1100) show the pump and the valve coils. At the control's first second a run with
// nothing calling for a stop becomes the engine's own, so that its first decisions go on with it; a
// compressor from before that the start stops is held off for its minimum off time. A start that finds the
// compressor off changes nothing. Engine thread only.
#pragma once

struct CSystemData;
struct IndoorBlock;
struct OutdoorBlock;

// The outdoor unit has answered, holding a gear or turning its compressor.
bool CompressorFromBefore(const CSystemData& record, const OutdoorBlock* outdoor);

// Before the control's first decision, with a compressor from before: takes the run over (the valve's side,
// the pump, the mode's request, the gear) when the indoor unit has answered with its pump running and the
// coil of the side that the units' mode needs powered, and nothing calls for a stop, not even a fault that a
// unit reports and the debounce has not yet made active. False when not taken over (also when the valve's
// side cannot be told, its coils unpowered after their power time): the control then starts from nothing,
// and its first decision stops the compressor.
bool TakeOverRun(CSystemData& record, const IndoorBlock* indoor, const OutdoorBlock* outdoor);

// The start stopped the compressor from before: its minimum off time counts from now and holds the next
// start whichever the gear controller; the start has decided.
void HoldStartStop(CSystemData& record);
