// Reactive reduced-motion and page-visibility flags for the decoration, cleaned up with the scope.

import { onScopeDispose, ref, type Ref } from "vue";

const REDUCE = "(prefers-reduced-motion: reduce)";

export interface MotionEnv {
  reducedMotion: Ref<boolean>;
  pageVisible: Ref<boolean>;
}

export function useMotionEnv(): MotionEnv {
  const query = typeof matchMedia === "function" ? matchMedia(REDUCE) : null;
  const reducedMotion = ref(query?.matches ?? false);
  const pageVisible = ref(document.visibilityState !== "hidden");
  const onQuery = () => (reducedMotion.value = query?.matches ?? false);
  const onVisibility = () =>
    (pageVisible.value = document.visibilityState !== "hidden");
  query?.addEventListener("change", onQuery);
  document.addEventListener("visibilitychange", onVisibility);
  onScopeDispose(() => {
    query?.removeEventListener("change", onQuery);
    document.removeEventListener("visibilitychange", onVisibility);
  });
  return { reducedMotion, pageVisible };
}
