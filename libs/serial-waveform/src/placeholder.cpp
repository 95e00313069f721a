// The waveform library; its units arrive with the decoder work.
namespace quillon::wave {}
