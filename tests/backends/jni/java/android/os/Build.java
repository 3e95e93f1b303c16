// Stand-in for the Android class: only the system version, which tests set.
package android.os;

public class Build {
  public static class VERSION {
    public static int SDK_INT = 30;
  }
}
