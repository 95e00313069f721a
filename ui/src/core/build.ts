// Facts fixed when the interface is built.

export const APP_VERSION = "1.6.1";

/**
 * Release page base; the page of version v is this + "/tag/v" + v. The build passes the core's
 * setting in, so both sides accept the same pages.
 */
export const RELEASE_BASE_URL: string =
  import.meta.env.VITE_RELEASE_BASE_URL || "https://quillon.example/releases";
