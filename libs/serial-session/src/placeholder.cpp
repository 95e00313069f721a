// The session library; its units arrive with the session work.
namespace quillon::session {}
