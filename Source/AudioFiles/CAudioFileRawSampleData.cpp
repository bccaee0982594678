/*
 * Starts the coder off with big-endian as byte order.
 */
#include "AudioFiles/CAudioFileRawSampleData.h"

CAudioFileRawSampleData::CAudioFileRawSampleData() { mByteOrder = kBigEndianFile; }

CAudioFileRawSampleData::~CAudioFileRawSampleData() = default;
