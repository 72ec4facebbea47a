unit DemoRes;

{$IFDEF FPC}{$H+}{$ENDIF}

interface

resourcestring
  SGreeting = 'Good day';
  SFarewell = 'Goodbye';

implementation

end.
