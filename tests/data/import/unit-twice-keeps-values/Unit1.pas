unit Unit1;
interface
resourcestring
  SHello = 'Hello';
  SBye = 'Bye';
implementation
end.
