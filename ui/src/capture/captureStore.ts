// The "capture" store: recording the connection, the captures on disk, a replay into the views
// and a play-out to the device. Polls the replay's position while one is open.

import { defineStore } from "pinia";
import { computed, ref, shallowRef, watch } from "vue";
import { showToast } from "../core/api";
import type {
  CaptureFile,
  CaptureSide,
  CaptureState,
  ReplayPosition,
} from "../core/contract";
import { messageOf, normalizeError } from "../core/errors";
import { translate } from "../i18n/language";
import { useConnectionSession } from "../terminal/connection/connectionSession";
import { useConnectionStore } from "../terminal/connection/connectionStore";
import { captureApi } from "./captureApi";
import { formatSize, isReplayPath, replayPath } from "./replayFormat";

const positionPollMs = 200;

export const useCaptureStore = defineStore("capture", () => {
  const connection = useConnectionStore();
  const session = useConnectionSession();

  const recording = ref(false);
  const recordingName = ref<string | null>(null);
  /** When the recording started (ms since the epoch), for the elapsed time. */
  const recordingSince = ref(0);
  const files = shallowRef<CaptureFile[]>([]);
  const selected = ref("");
  const panelOpen = ref(false);
  const speed = ref(1);
  const position = shallowRef<ReplayPosition | null>(null);
  const playing = ref(false);
  const playSide = ref<CaptureSide>("received");

  const replaying = computed(
    () => connection.uiConnected && isReplayPath(connection.openedPath),
  );
  const canRecord = computed(() => connection.uiConnected && !replaying.value);

  function applyState(state: CaptureState): void {
    const wasRecording = recording.value;
    recording.value = state.recording;
    recordingName.value = state.name;
    if (state.recording && !wasRecording) recordingSince.value = Date.now();
    if (state.error) {
      const error = normalizeError(state.error);
      showToast(translate("capture.failed", undefined, error.message), "error");
    } else if (!state.recording && wasRecording && state.name) {
      const size = formatSize(state.bytes ?? 0);
      showToast(translate("capture.saved", undefined, state.name, size));
    }
    if (!state.recording) void refreshFiles();
  }

  captureApi.onState(applyState);
  captureApi.onPlayed((report) => {
    playing.value = false;
    if (report.error) {
      const message = normalizeError(report.error).message;
      showToast(translate("capture.play.failed", undefined, message), "error");
    } else if (!report.stopped) {
      showToast(translate("capture.play.done", undefined, report.bytes));
    }
  });

  // A page loaded while the core still records (a reload) has no connection of its own yet:
  // that recording ends now, as it would have with the connection.
  void captureApi
    .state()
    .then((state) => {
      if (state?.recording) {
        recording.value = true;
        void toggleRecord();
      }
    })
    .catch((e: unknown) => console.error("[capture] state failed:", e));

  async function toggleRecord(): Promise<void> {
    try {
      if (recording.value) applyState(await captureApi.stop());
      else if (canRecord.value) applyState(await captureApi.start());
    } catch (e) {
      showToast(translate("capture.failed", undefined, messageOf(e)), "error");
    }
  }

  async function refreshFiles(): Promise<void> {
    try {
      files.value = await captureApi.list();
    } catch (e) {
      console.error("[capture] listing failed:", e);
      return;
    }
    const names = files.value.map((f) => f.name);
    if (!names.includes(selected.value)) selected.value = names[0] ?? "";
  }

  function togglePanel(): void {
    panelOpen.value = !panelOpen.value;
    if (panelOpen.value) void refreshFiles();
  }

  async function control(change: Parameters<typeof captureApi.replay>[0]) {
    try {
      position.value = await captureApi.replay(change);
    } catch (e) {
      showToast(messageOf(e), "error");
    }
  }

  function openReplay(): Promise<boolean> {
    if (!selected.value) return Promise.resolve(false);
    return session.openReplay(replayPath(selected.value));
  }

  const setSpeed = (value: number) => {
    speed.value = value;
    return control({ speed: value });
  };
  const togglePause = () => control({ paused: !position.value?.paused });
  const step = () => control({ step: true });
  const seek = (index: number) => control({ seek: index });

  async function play(): Promise<void> {
    if (!selected.value || playing.value) return;
    if (!connection.isConnected || replaying.value) {
      showToast(translate("toast.connectFirst"), "warning");
      return;
    }
    playing.value = true;
    try {
      await captureApi.play(selected.value, playSide.value);
    } catch (e) {
      playing.value = false;
      showToast(
        translate("capture.play.failed", undefined, messageOf(e)),
        "error",
      );
    }
  }

  const stopPlay = () => captureApi.stopPlay().catch(() => {});

  // A capture belongs to one connection: it ends with it.
  watch(
    () => connection.uiConnected,
    (connected) => {
      if (!connected && recording.value) void toggleRecord();
      if (!connected) playing.value = false;
    },
  );

  let poll: ReturnType<typeof setInterval> | null = null;
  watch(
    replaying,
    (on) => {
      if (poll !== null) clearInterval(poll);
      poll = null;
      if (!on) {
        position.value = null;
        return;
      }
      void control({});
      poll = setInterval(() => void control({}), positionPollMs);
    },
    { immediate: true },
  );

  return {
    recording,
    recordingName,
    recordingSince,
    files,
    selected,
    panelOpen,
    speed,
    position,
    playing,
    playSide,
    replaying,
    canRecord,
    toggleRecord,
    refreshFiles,
    togglePanel,
    openReplay,
    setSpeed,
    togglePause,
    step,
    seek,
    play,
    stopPlay,
  };
});
